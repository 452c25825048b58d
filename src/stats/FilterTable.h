#pragma once
// The figures per operator and per region chosen at the take, as the statistics window's table shows
// them: sortable by any column (figures by value, a missing time lowest), and the same rows as CSV.
#include <QAbstractTableModel>
#include <optional>
#include <vector>

#include "core/Csv.h"
#include "core/HistoryStatistics.h"

namespace velquin::stats {

// How a figure reads in the window and in the file.
QString durationText(int seconds);                        // "45秒", "2分", "1分5秒"
QString durationText(const std::optional<int>& seconds);  // "-" without one
QString rateText(double rate);                            // "62.5%"

class FilterTable final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FilterTable)
public:
    enum Column { kind, filter, taken, codes, rate, median, p90, releasedWithoutCode, columns };

    explicit FilterTable(QObject* parent = nullptr);
    ~FilterTable() override;

    // Operators first, then regions, each in the order given; the current sort stays.
    void setRows(const std::vector<history::FilterRow>& operators, const std::vector<history::FilterRow>& regions);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column below 0 restores the given order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The titles and then every row as shown, in the shown order.
    std::vector<CsvRow> csvRows() const;

private:
    struct Row {
        int given = 0;  // place in the order given
        QString kind;
        history::FilterRow row;
    };
    QString text(const Row& row, int column) const;
    void applySort();

    std::vector<Row> m_rows;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

}  // namespace velquin::stats
