/*
 * Shows the developer document in a fixed-size, read-only window. The text comes from a built-in
 * resource and is completed once, in the constructor, so later changes to the deployment don't
 * reach an open window.
 */
#include "notices/ApiDocWindow.h"

#include <QFile>
#include <QPlainTextEdit>

#include "core/PlatformApi.h"
#include "gui/Gbk.h"
#include "gui/Keys.h"

namespace velquin::notices {

ApiDocWindow::ApiDocWindow(const PlatformClient& platform, QWidget* parent)
    : QWidget(parent, Qt::Window), m_text(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("ApiDocWindow"));
    setWindowTitle(QStringLiteral("Velquin开发者API说明  客服QQ：") +
                   QString::fromStdString(platform.deployment().serviceQq));
    setFixedSize(1151, 850);

    m_text->setObjectName(QStringLiteral("编辑框1"));
    m_text->setGeometry(0, 2, 1144, 816);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setReadOnly(true);
    m_text->setTabChangesFocus(true);
    QString document = documentTemplate();
    // Replaces every occurrence of the placeholder, so the document may name the server as often
    // as it likes.
    document.replace(QStringLiteral("服务器IP"), gui::fromGbk(platform.deployment().serverAddress));
    m_text->setPlainText(document);
    gui::closeOnEscape(this);
}

ApiDocWindow::~ApiDocWindow() = default;

QString ApiDocWindow::documentTemplate() {
    QFile file(QStringLiteral(":/apidoc/api_document.txt"));
    // If the resource can't be opened, the result is empty and the window shows a blank text box.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace velquin::notices
