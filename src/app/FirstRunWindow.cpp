/*
 * Builds a settings form, checks what is typed into it and writes the values to an INI
 * configuration file. Each box is tied to a section and a key, and that pair is used to fill the
 * box, to place its problem note and to write its value. The constructor turns the configuration
 * into INI text and reads the boxes from it; save goes the other way in a fixed order: required
 * boxes, local checks, a trial of the hosts, then the file. The result is stored and the dialog
 * accepted only after the file is written, so written() stays empty after a failure or a cancel.
 */
#include "app/FirstRunWindow.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "app/PrivateFile.h"
#include "core/ConfigChecks.h"
#include "core/ConfigFile.h"
#include "core/Ini.h"
#include "gui/Messages.h"
#include "gui/Responsive.h"
#include "platform/SafeFiles.h"

namespace velquin::app {

namespace {

// A box's value as the file holds it: one line, no white space around it.
std::string boxValue(const QLineEdit* edit) {
    std::string value = edit->text().trimmed().toStdString();
    // save builds INI text line by line, so a line break inside a value would cut it short and
    // make the rest a line of its own.
    std::erase_if(value, [](char ch) { return ch == '\n' || ch == '\r'; });
    return value;
}

// The value of every key the client knows, as config holds it.
std::string valueIn(const std::vector<ini::Section>& sections, const std::string& section, const std::string& key) {
    // A section of the right name without the key does not end the search, so a key is also found
    // in a later section of the same name. A missing key gives the same empty string as an empty
    // value.
    for (const ini::Section& s : sections) {
        if (s.name != section) continue;
        if (const std::string* value = s.find(key)) return *value;
    }
    return {};
}

}  // namespace

// The boxes, each named "section/key" after the configuration key it fills, with the label beside it
// ("section/key/problem") that says what is wrong with its text.
class FirstRunWindow::Form {
public:
    // The widgets belong to the window through their Qt parents; a Box only points at them.
    struct Box {
        std::string section;
        std::string key;
        QLineEdit* edit;
        QLabel* problem;
        Check check;
    };
    // find and checkBoxes hand out pointers into this vector, which stay valid only while no box
    // is added. The constructor adds them all.
    std::vector<Box> boxes;
    QFormLayout* layout = nullptr;
    QGridLayout* portsGrid = nullptr;  // the ports go here instead, two to a row
    QToolButton* portsToggle = nullptr;
    QWidget* ports = nullptr;
    QLabel* trying = nullptr;

    // Gives null for an unknown pair. The callers use the result without a test, so the names they
    // pass must match those given to addBox.
    Box* find(std::string_view section, std::string_view key) {
        for (Box& box : boxes)
            if (box.section == section && box.key == key) return &box;
        return nullptr;
    }
    void showPorts(bool shown) const {
        // When this changes the state, the button emits toggled, which calls showPorts again
        // through the constructor's connection. The second call finds the state already set and
        // emits nothing, so it ends there.
        portsToggle->setChecked(shown);
        portsToggle->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
        ports->setVisible(shown);
    }
};

FirstRunWindow::FirstRunWindow(std::filesystem::path file, std::optional<Config> existing, QWidget* parent)
    : QDialog(parent),
      m_file(std::move(file)),
      m_existing(std::move(existing)),
      m_hostTrial([](const Config& config) { return tryHosts(config, HttpTimeouts::all(kTryTimeout)); }),
      m_form(std::make_unique<Form>()) {
    // Reads m_existing and m_file, since the parameters have been moved from by now.
    setWindowTitle(m_existing ? QStringLiteral("Velquin 设置") : QStringLiteral("Velquin 初次设置"));
    auto* outer = new QVBoxLayout(this);
    const QString where = QString::fromStdString(files::printable(m_file));
    auto* intro = new QLabel(
        m_existing
            ? QStringLiteral("请按平台运营方提供的信息修改设置，文件中的其余内容保持不变。\n设置将保存到 %1").arg(where)
            : QStringLiteral("请填写平台运营方提供的服务器地址和更新主机，其余可留空。\n设置将保存到 %1").arg(where),
        this);
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    outer->addWidget(intro);
    m_form->layout = new QFormLayout;
    outer->addLayout(m_form->layout);

    // The server address is checked as a bare host, as its ports have boxes of their own; the
    // update host may carry a port. That these two are filled in is tested in save, not by their
    // checks.
    addBox("server", "address", QStringLiteral("服务器地址（必填）："), Check::serverHost,
           QStringLiteral("platform.example.com"));
    addBox("update", "host", QStringLiteral("更新主机（必填）："), Check::hostWithPort,
           QStringLiteral("update.example.com"));
    addBox("update", "public_key", QStringLiteral("更新公钥："), Check::none, QStringLiteral("base64 Ed25519"));
    addBox("contact", "service_qq", QStringLiteral("客服QQ："), Check::qq);
    addBox("contact", "forum_url", QStringLiteral("论坛地址："), Check::none);
    addBox("segment", "host", QStringLiteral("号段服务主机："), Check::hostWithPort);
    addBox("database", "user", QStringLiteral("数据库用户："), Check::none);
    addBox("database", "password", QStringLiteral("数据库密码："), Check::none)->setEchoMode(QLineEdit::Password);

    // The ports matter only where the operator runs the services elsewhere: folded away.
    m_form->portsToggle = new QToolButton(this);
    m_form->portsToggle->setObjectName(QStringLiteral("ports"));
    m_form->portsToggle->setText(QStringLiteral("端口"));
    m_form->portsToggle->setCheckable(true);
    m_form->portsToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_form->portsToggle->setAutoRaise(true);
    outer->addWidget(m_form->portsToggle);
    m_form->ports = new QWidget(this);
    m_form->ports->setObjectName(QStringLiteral("portsPanel"));
    m_form->portsGrid = new QGridLayout(m_form->ports);
    m_form->portsGrid->setContentsMargins(0, 0, 0, 0);
    m_form->portsGrid->setColumnStretch(1, 1);
    m_form->portsGrid->setColumnStretch(3, 1);
    outer->addWidget(m_form->ports);
    // This note must be the first item in the grid: addBox works out each port's place from the
    // item count and allows for exactly one item before the ports.
    m_form->portsGrid->addWidget(new QLabel(QStringLiteral("只在平台运营方说明端口与默认不同时修改。"), m_form->ports),
                                 0, 0, 1, 4);
    const std::pair<const char*, QString> services[] = {
        {"account_port", QStringLiteral("账户服务：")},  {"project_port", QStringLiteral("项目服务：")},
        {"user_port", QStringLiteral("用户服务：")},     {"take_number_port", QStringLiteral("取号服务：")},
        {"release_port", QStringLiteral("释放服务：")},  {"poll_port", QStringLiteral("取码服务：")},
        {"records_port", QStringLiteral("记录服务：")},  {"send_sms_port", QStringLiteral("发短信服务：")},
        {"withdraw_port", QStringLiteral("提现服务：")}, {"recharge_port", QStringLiteral("充值服务：")},
    };
    for (const auto& [key, label] : services) addBox("server", key, label, Check::port);
    addBox("database", "port", QStringLiteral("数据库："), Check::port);
    connect(m_form->portsToggle, &QToolButton::toggled, this, [this](bool shown) { m_form->showPorts(shown); });

    m_form->trying = new QLabel(this);
    m_form->trying->setObjectName(QStringLiteral("trying"));
    outer->addWidget(m_form->trying);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("保存"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("save"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("退出"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("quit"));
    outer->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &FirstRunWindow::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(460);

    // The boxes show what the configuration holds: the defaults of a first run, or the file's values.
    const Config shown = m_existing.value_or(Config{});
    // Going through the INI text gives the boxes the same spelling of each value that fileText
    // later compares them with.
    const auto values = ini::parse(configIniText(shown));
    for (const Form::Box& box : m_form->boxes)
        box.edit->setText(QString::fromStdString(valueIn(values, box.section, box.key)));
    // The panel starts unfolded if any port differs from its default. Both texts come from the
    // same configuration except for the ports, so a difference between them can only come from a
    // port.
    Config withDefaultPorts = shown;
    withDefaultPorts.ports = ServicePorts{};
    withDefaultPorts.databasePort = Config{}.databasePort;
    m_form->showPorts(configIniText(withDefaultPorts) != configIniText(shown));
}

FirstRunWindow::~FirstRunWindow() = default;

// Used from the next save on. The function must not be empty, as calling an empty std::function
// throws.
void FirstRunWindow::setHostTrial(HostTrial trial) {
    m_hostTrial = std::move(trial);
}

// Makes the box, its hidden problem label and its caption, and registers them in m_form, which
// must already have its layout and, for a port, its grid. The edit is returned for further
// settings, such as the password's echo mode.
QLineEdit* FirstRunWindow::addBox(const char* section, const char* key, const QString& label, Check check,
                                  const QString& placeholder) {
    const QString name = QString::fromLatin1(section) + u'/' + QString::fromLatin1(key);
    auto* field = new QWidget(this);
    auto* column = new QVBoxLayout(field);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    auto* edit = new QLineEdit(field);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    auto* problem = new QLabel(field);
    problem->setObjectName(name + QStringLiteral("/problem"));
    // The notes can contain a host name the user typed; as plain text it is shown literally and
    // not read as markup.
    problem->setTextFormat(Qt::PlainText);
    problem->setWordWrap(true);
    QPalette red = problem->palette();
    red.setColor(QPalette::WindowText, QColor(0xc0, 0, 0));
    problem->setPalette(red);
    problem->hide();
    column->addWidget(edit);
    column->addWidget(problem);
    if (check == Check::port) {
        // Each port adds two items. The third one finds 1 + 4 = 5 items, so its index is (5 - 1) /
        // 2 = 2: row 1 + 2 / 2 = 2, with the caption in column 0 and the box in column 1.
        const int index = (m_form->portsGrid->count() - 1) / 2;  // after the note, a caption and a box each
        auto* caption = new QLabel(label, m_form->ports);
        caption->setBuddy(edit);
        // Level with its box, also when the note below the box makes the row taller.
        caption->setMinimumHeight(edit->sizeHint().height());
        // As a child of the panel, the field is hidden and shown with it.
        field->setParent(m_form->ports);
        m_form->portsGrid->addWidget(caption, 1 + index / 2, (index % 2) * 2, Qt::AlignTop);
        m_form->portsGrid->addWidget(field, 1 + index / 2, (index % 2) * 2 + 1, Qt::AlignTop);
    } else {
        m_form->layout->addRow(label, field);
    }
    m_form->boxes.push_back({section, key, edit, problem, check});
    // A note that no longer fits the text goes as soon as the user starts mending it.
    connect(edit, &QLineEdit::textEdited, problem, [problem] {
        // textEdited is emitted for the user's typing but not for setText, so filling the boxes in
        // the constructor does not run this.
        problem->clear();
        problem->hide();
    });
    return edit;
}

// Goes through all boxes even after a problem, so the user sees every note at once.
bool FirstRunWindow::checkBoxes() {
    Form::Box* first = nullptr;
    for (Form::Box& box : m_form->boxes) {
        const std::string value = boxValue(box.edit);
        std::string problem;
        if (value.empty()) {
            // Only a port may not be empty here; the two required hosts have been tested by save
            // before this runs.
            if (box.check == Check::port) problem = "请填写端口";
        } else {
            switch (box.check) {
                case Check::serverHost:
                    problem = configcheck::hostProblem(value, configcheck::HostForm::bare);
                    break;
                case Check::hostWithPort:
                    problem = configcheck::hostProblem(value, configcheck::HostForm::withPort);
                    break;
                case Check::qq:
                    problem = configcheck::qqProblem(value);
                    break;
                case Check::port:
                    problem = configcheck::portProblem(value);
                    break;
                case Check::none:
                    break;
            }
        }
        // Also runs for a box without a problem, which removes a note left by an earlier attempt.
        box.problem->setText(QString::fromStdString(problem));
        box.problem->setVisible(!problem.empty());
        if (!problem.empty() && !first) first = &box;
    }
    if (!first) return true;
    // The box may sit in the folded panel, where it could not visibly take the focus, so the panel
    // is opened first.
    if (first->check == Check::port) m_form->showPorts(true);
    first->edit->setFocus();
    return false;
}

bool FirstRunWindow::hostsAnswer(const Config& config) {
    m_form->trying->setText(QStringLiteral("正在连接服务器和更新主机……"));
    // The call returns only once the trial has finished, so the trial and the configuration can be
    // captured by reference.
    const Reachability reached = gui::runResponsive([&trial = m_hostTrial, &config] { return trial(config); });
    m_form->trying->clear();
    QStringList unreachable;
    const auto note = [this](const char* section, const char* key, const QString& text) {
        Form::Box* box = m_form->find(section, key);
        box->problem->setText(text);
        box->problem->show();
    };
    // The two hosts are judged separately, so both can be marked and listed in the one question
    // below.
    if (!reached.server) {
        // The server is named with its account port, the service the note speaks of.
        const QString endpoint =
            QString::fromStdString(config.serverAddress + ":" + std::to_string(config.ports.account));
        note("server", "address", QStringLiteral("连接不上 %1（账户服务）").arg(endpoint));
        unreachable << QStringLiteral("服务器 ") + endpoint;
    }
    if (!reached.updateHost) {
        const QString host = QString::fromStdString(config.updateHost);
        note("update", "host", QStringLiteral("连接不上 %1").arg(host));
        unreachable << QStringLiteral("更新主机 ") + host;
    }
    if (unreachable.isEmpty()) return true;
    // If the user declines, the notes stay beside the boxes to show which host to mend.
    return gui::Messages::confirm(
        this, QStringLiteral("连接不上：\n%1\n\n仍要保存这些设置吗？").arg(unreachable.join(u'\n')));
}

std::string FirstRunWindow::fileText(const Config& config) const {
    // Without an existing configuration, or when its file cannot be read, the whole configuration
    // is written as new text.
    const std::optional<std::string> original = m_existing ? ini::readText(m_file) : std::nullopt;
    if (!original) return configIniText(config);
    // Only what the user changed is written into the file; its comments and other keys stay.
    const auto before = ini::parse(configIniText(*m_existing));
    std::string text = *original;
    for (const Form::Box& box : m_form->boxes) {
        const std::string value = boxValue(box.edit);
        // The comparison is with the configuration the window was opened with, not with the file's
        // text. If only the server address was changed, only that key is written, and a port the
        // file leaves out stays out.
        if (value != valueIn(before, box.section, box.key)) text = ini::withValue(text, box.section, box.key, value);
    }
    return text;
}

void FirstRunWindow::save() {
    // Tested ahead of the other checks, so that one message covers both required boxes.
    if (boxValue(m_form->find("server", "address")->edit).empty() ||
        boxValue(m_form->find("update", "host")->edit).empty()) {
        gui::Messages::info(this, QStringLiteral("请填写服务器地址和更新主机。"));
        return;
    }
    if (!checkBoxes()) return;
    // The boxes go through the one INI reader, so the values are exactly what the next start reads.
    std::string ini;
    // Each box writes its own section header, so a section such as [server] appears many times in
    // this text. It serves only for parsing and is not what goes into the file.
    for (const auto& box : m_form->boxes) ini += "[" + box.section + "]\n" + box.key + "=" + boxValue(box.edit) + "\n";
    Config config = Config::parse(ini, m_existing.value_or(Config{}));
    if (!hostsAnswer(config)) return;
    std::string error;
    // On failure the dialog stays open with the boxes as typed, so the user can try again.
    if (!writePrivateFile(m_file, fileText(config), &error)) {
        gui::Messages::info(this,
                            QStringLiteral("无法保存设置到 %1：%2")
                                .arg(QString::fromStdString(files::printable(m_file)), QString::fromStdString(error)));
        return;
    }
    config.source = m_file;
    // Set before accept, which ends exec: ask reads written() straight after that.
    m_written = std::move(config);
    accept();
}

std::optional<Config> FirstRunWindow::ask(const std::filesystem::path& file, std::optional<Config> existing) {
    FirstRunWindow window(file, std::move(existing));
    window.exec();
    // Returned by value, so the result is copied out before the local window is destroyed.
    return window.written();
}

}  // namespace velquin::app
