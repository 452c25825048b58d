#include "demo/ExitBench.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "app/ShellTour.h"

namespace velquin::demo {

namespace {

using namespace std::chrono_literals;

// Calls then once ready() holds, looking every few milliseconds: the states waited for are the
// server's replies shown in controls, which announce themselves nowhere else.
void whenReady(QObject* context, std::function<bool()> ready, std::function<void()> then) {
    auto* timer = new QTimer(context);
    timer->setInterval(10ms);
    QObject::connect(timer, &QTimer::timeout, context, [timer, ready = std::move(ready), then = std::move(then)] {
        if (!ready()) return;
        timer->deleteLater();
        then();
    });
    timer->start();
}

bool anyCell(const QAbstractItemView* view, const QString& text) {
    const QAbstractItemModel* model = view->model();
    for (int row = 0; model && row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->index(row, column).data().toString() == text) return true;
    return false;
}

void pressOkWhenAsked(QWidget* window) {
    whenReady(
        window,
        [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box && box->windowHandle() && box->windowHandle()->isExposed();
        },
        [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("press %lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
            std::fflush(stdout);
            box->button(QMessageBox::Ok)->click();
        });
}

void announceReady(QWidget* window) {
    std::printf("ready %llu\n", static_cast<unsigned long long>(window->winId()));
    std::fflush(stdout);
    // A thread of its own reads the go-ahead, so that the window thread never blocks on standard input.
    QPointer<QWidget> target(window);
    std::thread([target] {
        std::string line;
        std::getline(std::cin, line);
        QMetaObject::invokeMethod(
            qApp,
            [target] {
                if (!target) return;
                pressOkWhenAsked(target);
                target->close();
            },
            Qt::QueuedConnection);
    }).detach();
}

}  // namespace

void startExitBench(QWidget* mainWindow, int numbers) {
    auto* project = mainWindow->findChild<QComboBox*>(QStringLiteral("组合框_取号_项目列表"));
    auto* count = mainWindow->findChild<QLineEdit*>(QStringLiteral("编辑框_取号_获取数量"));
    auto* take = mainWindow->findChild<QPushButton*>(QStringLiteral("按钮_取号_获取号码"));
    auto* list = mainWindow->findChild<QAbstractItemView*>(QStringLiteral("超级列表框_取码_列表框"));
    if (!project || !count || !take || !list) {
        std::fprintf(stderr, "exit bench: the receive tab's controls were not found\n");
        return;
    }
    app::whenFirstActivated(mainWindow, mainWindow, [=] {
        whenReady(
            // The take button stays disabled while the favourites load: a click then would do nothing.
            mainWindow,
            [project, take] { return project->count() > 0 && project->currentIndex() >= 0 && take->isEnabled(); },
            [=] {
                if (numbers == 0) return announceReady(mainWindow);
                count->setText(QString::number(numbers));
                take->click();
                whenReady(
                    mainWindow,
                    [list, numbers] {
                        return list->model() && list->model()->rowCount() == numbers &&
                               anyCell(list, QStringLiteral("读取中"));
                    },
                    [mainWindow] { announceReady(mainWindow); });
            });
    });
}

}  // namespace velquin::demo
