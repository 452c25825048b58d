/*
 * Builds a dialog of fixed size from absolute coordinates and fills it from a statistics source. A
 * change in either combo box runs refresh(), which asks the source for one result for the chosen
 * period, project and current time; display() then spreads that result over the labels, the table
 * and both charts. Export takes its rows from the table model, so the file follows the current
 * choice and sort order. build() has to run before loadProjects() and refresh(), which use the
 * widgets it creates.
 */
#include "stats/StatisticsWindow.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTableView>
#include <algorithm>

#include "core/Clock.h"
#include "core/Csv.h"
#include "gui/BarChart.h"
#include "gui/Keys.h"
#include "gui/Messages.h"
#include "stats/FilterTable.h"

namespace velquin::stats {

namespace {

const QColor kTakenColour(0x3d, 0x7e, 0xc6);
// Used for codes in both charts, so the same colour means the same thing in each.
const QColor kCodesColour(0x4c, 0xa8, 0x4c);

QLabel* caption(const QString& text, QRect at, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(at);
    return label;
}

// Starts without text; display() writes the value on each refresh.
QLabel* figure(const char16_t* name, QRect at, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf16(name));
    label->setGeometry(at);
    return label;
}

QPushButton* button(const QString& text, const char16_t* name, QRect at, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromUtf16(name));
    b->setGeometry(at);
    // Push buttons in a QDialog are auto-default unless told otherwise, so without this the Enter
    // key could press export or clear.
    b->setAutoDefault(false);
    return b;
}

// Falls back to the home folder when the platform names no documents folder. The day comes from
// the time passed in: 5 March 2024 gives a name ending in -2024-03-05.csv.
QString suggestedPath(const LocalDateTime& now) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    const QString day = QDate(now.year, now.month, now.day).toString(QStringLiteral("yyyy-MM-dd"));
    return QDir(folder).filePath(QStringLiteral("本机统计-%1.csv").arg(day));
}

}  // namespace

StatisticsWindow::StatisticsWindow(history::StatisticsSource& source, Clock& clock, QWidget* parent)
    : QDialog(parent), m_source(source), m_clock(clock) {
    // The default chooser, which setSavePathChooser() can replace. getSaveFileName() returns an
    // empty string on cancel, and exportTable() takes that as a no.
    m_choosePath = [](QWidget* window, const QString& suggested) {
        return QFileDialog::getSaveFileName(window, QStringLiteral("导出表格"), suggested,
                                            QStringLiteral("CSV 文件 (*.csv)"));
    };
    // loadProjects() keeps the project box's signals blocked, so the first figures come from the
    // refresh() here and are asked for once.
    build();
    loadProjects();
    refresh();
}

StatisticsWindow::~StatisticsWindow() = default;

void StatisticsWindow::build() {
    setObjectName(QStringLiteral("本机统计"));
    setWindowTitle(QStringLiteral("本机统计"));
    setFixedSize(640, 476);

    caption(QStringLiteral("时间段："), {8, 10, 55, 20}, this);
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("组合框_本机统计_时间段"));
    m_period->setGeometry(63, 10, 72, 20);
    // The order must match the array in period(), which maps by index. The first item added to an
    // empty box becomes current, so the window opens on today.
    for (const char16_t* item : {u"今天", u"7天", u"30天", u"全部"}) m_period->addItem(QString::fromUtf16(item));

    caption(QStringLiteral("项目："), {150, 10, 40, 20}, this);
    m_project = new QComboBox(this);
    m_project->setObjectName(QStringLiteral("组合框_本机统计_项目"));
    m_project->setGeometry(190, 10, 220, 20);

    QPushButton* exportButton = button(QStringLiteral("导出表格"), u"按钮_本机统计_导出", {472, 8, 76, 24}, this);
    QPushButton* clearButton = button(QStringLiteral("清空记录"), u"按钮_本机统计_清空", {556, 8, 76, 24}, this);

    // Two rows of three figures.
    struct Place {
        const char16_t* caption;
        const char16_t* name;
        // Address of the member that receives the label, so the loop below can both create the
        // widget and store it.
        QLabel** label;
    };
    const Place places[] = {
        {u"取号数：", u"标签_本机统计_取号", &m_taken},
        {u"收码数：", u"标签_本机统计_收码", &m_codes},
        {u"成功率：", u"标签_本机统计_成功率", &m_rate},
        {u"收码时间中位数：", u"标签_本机统计_中位时间", &m_median},
        {u"收码时间90%：", u"标签_本机统计_九十分位时间", &m_p90},
        {u"未收码释放：", u"标签_本机统计_未收码释放", &m_released},
    };
    int index = 0;
    for (const Place& place : places) {
        // Fills row by row, three to a row: index 4 gives x = 8 + 1 * 212 = 220 and y = 40 + 1 *
        // 22 = 62.
        const int x = 8 + (index % 3) * 212;
        const int y = 40 + (index / 3) * 22;
        caption(QString::fromUtf16(place.caption), {x, y, 96, 20}, this)
            ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *place.label = figure(place.name, {x + 100, y, 106, 20}, this);
        ++index;
    }

    m_table = new FilterTable(this);
    m_tableView = new QTableView(this);
    m_tableView->setObjectName(QStringLiteral("表格_本机统计_筛选"));
    m_tableView->setGeometry(8, 88, 624, 186);
    // The model comes before the column widths below: a header ignores a width for a section it
    // does not have yet.
    m_tableView->setModel(m_table);
    m_tableView->verticalHeader()->hide();
    m_tableView->verticalHeader()->setDefaultSectionSize(20);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->horizontalHeader()->setSectionsMovable(false);
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    // Seven widths for eight columns; the last column takes the remaining space through
    // setStretchLastSection().
    const int widths[] = {48, 112, 60, 60, 64, 76, 76};
    int column = 0;
    for (const int width : widths) m_tableView->setColumnWidth(column++, width);
    // The order the source gives until a title is clicked.
    m_tableView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's current indicator, so the indicator must
    // already be cleared here or the table would open sorted by a column.
    m_tableView->setSortingEnabled(true);

    m_perTimeTitle = caption({}, {8, 280, 300, 18}, this);
    m_perTimeTitle->setObjectName(QStringLiteral("标签_本机统计_时段图"));
    m_perTime = new gui::BarChart(this);
    m_perTime->setObjectName(QStringLiteral("图表_本机统计_时段"));
    m_perTime->setGeometry(8, 298, 392, 170);
    m_perTime->setSeries({{QStringLiteral("取号"), kTakenColour}, {QStringLiteral("收码"), kCodesColour}});

    caption(QStringLiteral("收码时间分布"), {408, 280, 224, 18}, this);
    m_delays = new gui::BarChart(this);
    m_delays->setObjectName(QStringLiteral("图表_本机统计_收码时间"));
    m_delays->setGeometry(408, 298, 224, 170);
    m_delays->setSeries({{QStringLiteral("收码"), kCodesColour}});

    // Connected last: adding the period items above already changes the current index, and a
    // refresh then would reach a table and charts that do not exist yet.
    connect(m_period, &QComboBox::currentIndexChanged, this, &StatisticsWindow::refresh);
    connect(m_project, &QComboBox::currentIndexChanged, this, &StatisticsWindow::refresh);
    connect(exportButton, &QPushButton::clicked, this, &StatisticsWindow::exportTable);
    connect(clearButton, &QPushButton::clicked, this, &StatisticsWindow::clearHistory);
    gui::closeOnEscape(this);
}

history::Period StatisticsWindow::period() const {
    static constexpr history::Period periods[] = {history::Period::Today, history::Period::SevenDays,
                                                  history::Period::ThirtyDays, history::Period::All};
    // The index is -1 when nothing is selected; the clamp turns that into 0, today.
    return periods[std::clamp(m_period->currentIndex(), 0, 3)];
}

QString StatisticsWindow::projectId() const {
    // The id travels as item data because the shown text may combine name and id.
    return m_project->currentData().toString();
}

void StatisticsWindow::loadProjects() {
    const QString chosen = projectId();
    // Clearing and refilling move the current index, and each move would ask the source for
    // figures. Callers must therefore call refresh() themselves afterwards.
    const QSignalBlocker quiet(m_project);
    m_project->clear();
    m_project->addItem(QStringLiteral("全部项目"), QString());
    for (const history::ProjectChoice& project : m_source.projects()) {
        const QString id = QString::fromStdString(project.id);
        const QString name = QString::fromStdString(project.name);
        // A name 外卖 with id 1001 reads 外卖（1001）, and a project without a name shows its id alone.
        // Passing both to one arg() call keeps a %1 inside a name from being replaced.
        m_project->addItem(name.isEmpty() ? id : QStringLiteral("%1（%2）").arg(name, id), id);
    }
    // Keeps the earlier choice if it is still listed. Otherwise findData() gives -1 and the box
    // falls back to index 0, all projects.
    m_project->setCurrentIndex(std::max(0, m_project->findData(chosen)));
}

void StatisticsWindow::refresh() {
    display(m_source.statistics(period(), projectId().toStdString(), m_clock.now()));
}

void StatisticsWindow::display(const history::Statistics& statistics) {
    const history::Figures& whole = statistics.whole;
    m_taken->setText(QString::number(whole.taken));
    m_codes->setText(QString::number(whole.codes));
    m_rate->setText(rateText(whole.successRate()));
    m_median->setText(durationText(whole.medianSeconds));
    m_p90->setText(durationText(whole.p90Seconds));
    m_released->setText(QString::number(whole.releasedWithoutCode));
    m_table->setRows(statistics.byOperator, statistics.byRegion);

    // Read from the combo box, not from the statistics, so display() must only get a result asked
    // for with the period currently selected.
    const bool hours = period() == history::Period::Today;
    m_perTimeTitle->setText(hours ? QStringLiteral("今天每小时取号与收码") : QStringLiteral("每天取号与收码"));
    std::vector<gui::BarChart::Bar> perTime;
    // Each bar gets a short text and a fuller one: 5 March 2024 gives 3-5 and 2024-03-05, and in
    // the hourly view hour 9 gives 9 and 9时.
    for (const history::TimeBucket& bucket : statistics.perTime) {
        const LocalDateTime& t = bucket.start;
        if (hours)
            perTime.push_back(
                {QString::number(t.hour), QStringLiteral("%1时").arg(t.hour), {bucket.taken, bucket.codes}});
        else
            perTime.push_back({QStringLiteral("%1-%2").arg(t.month).arg(t.day),
                               QDate(t.year, t.month, t.day).toString(QStringLiteral("yyyy-MM-dd")),
                               {bucket.taken, bucket.codes}});
    }
    m_perTime->setBars(std::move(perTime));

    std::vector<gui::BarChart::Bar> delays;
    // A bucket from 45 to 120 seconds gets the short text 45秒 and the full text 45秒-2分.
    for (const history::DelayBucket& bucket : statistics.delays)
        delays.push_back({durationText(bucket.fromSeconds),
                          QStringLiteral("%1-%2").arg(durationText(bucket.fromSeconds), durationText(bucket.toSeconds)),
                          {bucket.count}});
    m_delays->setBars(std::move(delays));
}

void StatisticsWindow::exportTable() {
    const QString path = m_choosePath(this, suggestedPath(m_clock.now()));
    if (path.isEmpty()) return;
    const std::string bytes = csvDocument(m_table->csvRows());
    // QSaveFile writes to a temporary file and replaces the target only in commit(). If opening or
    // writing fails, the chain stops before that and a file already at the path keeps its content.
    QSaveFile file(path);
    const bool written =
        file.open(QIODevice::WriteOnly) &&
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
        file.commit();
    gui::Messages::info(this, written ? QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(path))
                                      : QStringLiteral("无法写入 %1").arg(QDir::toNativeSeparators(path)));
}

void StatisticsWindow::clearHistory() {
    if (!gui::Messages::confirm(this, QStringLiteral("确定清空本机的全部取号记录吗？"))) return;
    m_source.clear();
    // The chosen project may be gone with the history, so the list is reloaded first and refresh()
    // then asks with a choice that still exists.
    loadProjects();
    refresh();
}

}  // namespace velquin::stats
