#include "app/FirstRunWindow.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "app/PrivateFile.h"
#include "core/ConfigFile.h"
#include "gui/Messages.h"
#include "platform/SafeFiles.h"

namespace velquin::app {

// The boxes, each named "section/key" after the configuration key it fills.
class FirstRunWindow::Form {
public:
    struct Box {
        std::string section;
        std::string key;
        QLineEdit* edit;
    };
    std::vector<Box> boxes;
    QFormLayout* layout = nullptr;
};

FirstRunWindow::FirstRunWindow(std::filesystem::path file, QWidget* parent)
    : QDialog(parent), m_file(std::move(file)), m_form(std::make_unique<Form>()) {
    setWindowTitle(QStringLiteral("Velquin 初次设置"));
    auto* outer = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("请填写平台运营方提供的服务器地址和更新主机，其余可留空。\n设置将保存到 %1")
                                 .arg(QString::fromStdString(files::printable(m_file))),
                             this);
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    outer->addWidget(intro);
    m_form->layout = new QFormLayout;
    outer->addLayout(m_form->layout);

    addBox("server", "address", QStringLiteral("服务器地址（必填）："), QStringLiteral("platform.example.com"));
    addBox("update", "host", QStringLiteral("更新主机（必填）："), QStringLiteral("update.example.com"));
    addBox("update", "public_key", QStringLiteral("更新公钥："), QStringLiteral("base64 Ed25519"));
    addBox("contact", "service_qq", QStringLiteral("客服QQ："));
    addBox("contact", "forum_url", QStringLiteral("论坛地址："));
    addBox("segment", "host", QStringLiteral("号段服务主机："));
    addBox("database", "user", QStringLiteral("数据库用户："));
    addBox("database", "password", QStringLiteral("数据库密码："))->setEchoMode(QLineEdit::Password);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("保存"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("save"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("退出"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("quit"));
    outer->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &FirstRunWindow::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(460);
}

FirstRunWindow::~FirstRunWindow() = default;

QLineEdit* FirstRunWindow::addBox(const char* section, const char* key, const QString& label,
                                  const QString& placeholder) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(section) + u'/' + QString::fromLatin1(key));
    edit->setPlaceholderText(placeholder);
    m_form->layout->addRow(label, edit);
    m_form->boxes.push_back({section, key, edit});
    return edit;
}

void FirstRunWindow::save() {
    // The boxes go through the one INI reader, so the values are exactly what the next start reads.
    std::string ini;
    for (const auto& box : m_form->boxes) {
        std::string value = box.edit->text().trimmed().toStdString();
        std::erase_if(value, [](char ch) { return ch == '\n' || ch == '\r'; });
        ini += "[" + box.section + "]\n" + box.key + "=" + value + "\n";
    }
    Config config = Config::parse(ini);
    if (!config.missingKeys().empty()) {
        gui::Messages::info(this, QStringLiteral("请填写服务器地址和更新主机。"));
        return;
    }
    std::string error;
    if (!writePrivateFile(m_file, configIniText(config), &error)) {
        gui::Messages::info(this,
                            QStringLiteral("无法保存设置到 %1：%2")
                                .arg(QString::fromStdString(files::printable(m_file)), QString::fromStdString(error)));
        return;
    }
    config.source = m_file;
    m_written = std::move(config);
    accept();
}

std::optional<Config> FirstRunWindow::ask(const std::filesystem::path& file) {
    FirstRunWindow window(file);
    window.exec();
    return window.written();
}

}  // namespace velquin::app
