/*
 * Looks up a page's widgets once, when a struct is constructed, and keeps plain pointers for a
 * test to read and operate. The page has to have built its children by then, and it has to outlive
 * the struct, which owns nothing. A control that is missing or of another type leaves a null
 * pointer and records no failure here, so a renamed control shows only where a test uses it.
 */
#pragma once
// The controls of the two number tabs as the tests use them, each found on the page by its control
// name (its objectName), as a user's tool would find it.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "reception/NumberList.h"

namespace velquin::test {

// Searches all descendants of the page, not just its direct children. Both the objectName and the
// type W have to match, otherwise the result is null.
template <class W>
W* named(const QWidget* page, const char* utf8Name) {
    return page->findChild<W*>(QString::fromUtf8(utf8Name));
}

// Some controls have names that are only numbered, such as 编辑框1 or 编辑框6, so the member name is
// what tells a test their role. A change of an objectName on the page has to be repeated in the
// initialisers.
struct ReceiveTabControls {
    explicit ReceiveTabControls(const QWidget* page)
        : projects(named<QComboBox>(page, "组合框_取号_项目列表")),
          keyword(named<QLineEdit>(page, "编辑框1")),
          search(named<QPushButton>(page, "按钮")),
          refresh(named<QPushButton>(page, "按钮_取号刷新")),
          templateBox(named<QPlainTextEdit>(page, "编辑框2")),
          carrier(named<QComboBox>(page, "组合框_运营商")),
          region(named<QComboBox>(page, "组合框_地区")),
          card(named<QComboBox>(page, "组合框_卡型")),
          count(named<QLineEdit>(page, "编辑框_取号_获取数量")),
          take(named<QPushButton>(page, "按钮_取号_获取号码")),
          releaseAll(named<QPushButton>(page, "按钮_取号全部释放")),
          blacklistAll(named<QPushButton>(page, "按钮_取号_全部加黑")),
          specified(named<QLineEdit>(page, "编辑框_取号_指定")),
          takeSpecified(named<QPushButton>(page, "按钮_取号_指定")),
          noFilter(named<QCheckBox>(page, "选择框_取号_不过滤")),
          copyCodes(named<QCheckBox>(page, "选择框_取号_自动复制")),
          list(named<reception::NumberList>(page, "超级列表框_取码_列表框")),
          progress(named<QLabel>(page, "透明标签_取号_状态提示")),
          takenBuffer(named<QPlainTextEdit>(page, "编辑框6")),
          menu(named<QMenu>(page, "取号功能")) {}

    QComboBox* projects;
    QLineEdit* keyword;
    QPushButton* search;
    QPushButton* refresh;
    // The prefix 编辑框 is shared by one-line and multi-line boxes: 编辑框1 is a QLineEdit, 编辑框2 a
    // QPlainTextEdit. The member's type has to follow the widget, not the prefix.
    QPlainTextEdit* templateBox;
    QComboBox* carrier;
    QComboBox* region;
    QComboBox* card;
    QLineEdit* count;
    QPushButton* take;
    QPushButton* releaseAll;
    QPushButton* blacklistAll;
    QLineEdit* specified;
    QPushButton* takeSpecified;
    QCheckBox* noFilter;
    QCheckBox* copyCodes;
    reception::NumberList* list;
    QLabel* progress;
    QPlainTextEdit* takenBuffer;
    // A menu opens as its own window, yet it is found like the rest as long as its parent is the
    // page or something inside it.
    QMenu* menu;
};

// Built like ReceiveTabControls, but with this tab's own names, so the two structs cannot be
// swapped between pages.
struct SendTabControls {
    explicit SendTabControls(const QWidget* page)
        : projects(named<QComboBox>(page, "组合框_发短信_项目列表")),
          keyword(named<QLineEdit>(page, "编辑框3")),
          search(named<QPushButton>(page, "按钮4")),
          refresh(named<QPushButton>(page, "按钮_发短信刷新")),
          noFilter(named<QCheckBox>(page, "选择框_发短信_不过滤")),
          carrier(named<QComboBox>(page, "组合框_运营商1")),
          region(named<QComboBox>(page, "组合框_地区1")),
          card(named<QComboBox>(page, "组合框_卡型1")),
          number(named<QLineEdit>(page, "编辑框_发短信_获取号码")),
          take(named<QPushButton>(page, "按钮_发短信_获取号码")),
          copyNumber(named<QPushButton>(page, "按钮_发短信_复制手机号码")),
          blacklist(named<QPushButton>(page, "按钮_发短信_全部加黑")),
          release(named<QPushButton>(page, "按钮_发短信_全部释放")),
          specified(named<QLineEdit>(page, "编辑框_发短信_指定")),
          takeSpecified(named<QPushButton>(page, "按钮_发短信_指定")),
          sendNumbers(named<QComboBox>(page, "组合框_发送号码")),
          content(named<QPlainTextEdit>(page, "编辑框_发短信_发送内容")),
          submit(named<QPushButton>(page, "按钮_发短信_提交发短信内容")),
          sms(named<QPlainTextEdit>(page, "编辑框_发短信_短信内容")),
          copySms(named<QPushButton>(page, "按钮_发短信_复制短信")),
          location(named<QLabel>(page, "透明标签_发短信_号码所属")),
          result(named<QLabel>(page, "透明标签40")),
          takeTime(named<QLineEdit>(page, "编辑框_发短信_取号时间")),
          status(named<QLineEdit>(page, "编辑框_发短信_取码状态")) {}

    QComboBox* projects;
    QLineEdit* keyword;
    QPushButton* search;
    QPushButton* refresh;
    QCheckBox* noFilter;
    // The three filters carry the other tab's names with a 1 added: 组合框_运营商 there, 组合框_运营商1 here.
    QComboBox* carrier;
    QComboBox* region;
    QComboBox* card;
    QLineEdit* number;
    QPushButton* take;
    QPushButton* copyNumber;
    QPushButton* blacklist;
    QPushButton* release;
    QLineEdit* specified;
    QPushButton* takeSpecified;
    // A combo box, separate from the one-line number box above.
    QComboBox* sendNumbers;
    QPlainTextEdit* content;
    QPushButton* submit;
    QPlainTextEdit* sms;
    QPushButton* copySms;
    QLabel* location;
    QLabel* result;
    // This and status are line edits although location and result are labels, so a test needs the
    // matching class to read them.
    QLineEdit* takeTime;
    QLineEdit* status;
};

}  // namespace velquin::test
