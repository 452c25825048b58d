#pragma once
// The first run of an installed client: no configuration file anywhere. A small window asks for the
// server address and the update host (and optionally the rest), writes the user's configuration file
// and hands the values on, so that a new user never has to edit a file by hand. `velquin --settings`
// opens the same window over the configuration in use, to mend it.
#include <QDialog>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "core/Config.h"
#include "core/Reachability.h"

class QLineEdit;

namespace velquin::app {

class FirstRunWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FirstRunWindow)
public:
    // Long enough for a server across the country, short enough that a wrong address is told soon.
    static constexpr std::chrono::milliseconds kTryTimeout{3000};

    // file: where the configuration is written (userConfigFile() in the product). existing: the
    // configuration read from file, whose values fill the boxes; saving then changes in the file only
    // the values the user changed and keeps everything else of it.
    explicit FirstRunWindow(std::filesystem::path file, std::optional<Config> existing = std::nullopt,
                            QWidget* parent = nullptr);
    ~FirstRunWindow() override;

    // The values written, once the window was accepted.
    const std::optional<Config>& written() const { return m_written; }

    // How the hosts are tried before saving (tryHosts with kTryTimeout unless set); run off the
    // window thread.
    using HostTrial = std::function<Reachability(const Config&)>;
    void setHostTrial(HostTrial trial);

    // Shows the window modal and returns what it wrote; nullopt when the user closed it.
    static std::optional<Config> ask(const std::filesystem::path& file, std::optional<Config> existing = std::nullopt);

private:
    enum class Check { none, serverHost, hostWithPort, qq, port };

    void save();
    // Shows each box's problem beside it; false when one has any (the first takes the focus).
    bool checkBoxes();
    // Tries the hosts; false when the user chose not to save after one could not be reached.
    bool hostsAnswer(const Config& config);
    std::string fileText(const Config& config) const;
    QLineEdit* addBox(const char* section, const char* key, const QString& label, Check check,
                      const QString& placeholder = {});

    std::filesystem::path m_file;
    std::optional<Config> m_existing;
    HostTrial m_hostTrial;
    std::optional<Config> m_written;
    class Form;
    std::unique_ptr<Form> m_form;
};

}  // namespace velquin::app
