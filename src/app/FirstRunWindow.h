#pragma once
// The first run of an installed client: no configuration file anywhere. A small window asks for the
// server address and the update host (and optionally the rest), writes the user's configuration file
// and hands the values on, so that a new user never has to edit a file by hand.
#include <QDialog>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/Config.h"

class QLineEdit;

namespace velquin::app {

class FirstRunWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FirstRunWindow)
public:
    // file: where the configuration is written (userConfigFile() in the product).
    explicit FirstRunWindow(std::filesystem::path file, QWidget* parent = nullptr);
    ~FirstRunWindow() override;

    // The values written, once the window was accepted.
    const std::optional<Config>& written() const { return m_written; }

    // Shows the window modal and returns what it wrote; nullopt when the user closed it.
    static std::optional<Config> ask(const std::filesystem::path& file);

private:
    void save();
    QLineEdit* addBox(const char* section, const char* key, const QString& label, const QString& placeholder = {});

    std::filesystem::path m_file;
    std::optional<Config> m_written;
    class Form;
    std::unique_ptr<Form> m_form;
};

}  // namespace velquin::app
