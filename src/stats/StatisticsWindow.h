#pragma once
// "本机统计": what the local history of takes says for a period and a project: the whole figures, the
// same per operator and region chosen at the take (a sortable table, exported as CSV), takes and codes
// per hour or day, and the spread of the time to a code. It only shows what the source answers; the
// one thing it changes is clearing the history, after the question.
#include <QDialog>
#include <functional>

#include "core/HistoryStatistics.h"

class QComboBox;
class QLabel;
class QTableView;
class QPushButton;

namespace velquin {
class Clock;
}

namespace velquin::gui {
class BarChart;
}

namespace velquin::stats {

class FilterTable;

class StatisticsWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatisticsWindow)
public:
    // Where the table goes: the path chosen, empty when the user cancels. Tests answer it.
    using SavePathChooser = std::function<QString(QWidget* parent, const QString& suggested)>;

    // Asks source for its projects and the figures of today and every project at once.
    StatisticsWindow(history::StatisticsSource& source, Clock& clock, QWidget* parent = nullptr);
    ~StatisticsWindow() override;

    void setSavePathChooser(SavePathChooser chooser) { m_choosePath = std::move(chooser); }

private:
    void build();
    void loadProjects();
    void refresh();
    void display(const history::Statistics& statistics);
    void exportTable();
    void clearHistory();
    history::Period period() const;
    QString projectId() const;

    history::StatisticsSource& m_source;
    Clock& m_clock;
    SavePathChooser m_choosePath;
    QComboBox* m_period = nullptr;
    QComboBox* m_project = nullptr;
    QLabel* m_taken = nullptr;
    QLabel* m_codes = nullptr;
    QLabel* m_rate = nullptr;
    QLabel* m_median = nullptr;
    QLabel* m_p90 = nullptr;
    QLabel* m_released = nullptr;
    FilterTable* m_table = nullptr;
    QTableView* m_tableView = nullptr;
    QLabel* m_perTimeTitle = nullptr;
    gui::BarChart* m_perTime = nullptr;
    gui::BarChart* m_delays = nullptr;
};

}  // namespace velquin::stats
