#include "stats/FilterTable.h"

#include <algorithm>
#include <tuple>

namespace velquin::stats {

QString durationText(int seconds) {
    if (seconds < 60) return QStringLiteral("%1秒").arg(seconds);
    if (seconds % 60 == 0) return QStringLiteral("%1分").arg(seconds / 60);
    return QStringLiteral("%1分%2秒").arg(seconds / 60).arg(seconds % 60);
}

QString durationText(const std::optional<int>& seconds) {
    return seconds ? durationText(*seconds) : QStringLiteral("-");
}

QString rateText(double rate) {
    return QString::number(rate * 100.0, 'f', 1) + u'%';
}

FilterTable::FilterTable(QObject* parent) : QAbstractTableModel(parent) {}
FilterTable::~FilterTable() = default;

void FilterTable::setRows(const std::vector<history::FilterRow>& operators,
                          const std::vector<history::FilterRow>& regions) {
    beginResetModel();
    m_rows.clear();
    for (const history::FilterRow& row : operators)
        m_rows.push_back({static_cast<int>(m_rows.size()), QStringLiteral("运营商"), row});
    for (const history::FilterRow& row : regions)
        m_rows.push_back({static_cast<int>(m_rows.size()), QStringLiteral("地区"), row});
    applySort();
    endResetModel();
}

int FilterTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int FilterTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns;
}

QString FilterTable::text(const Row& row, int column) const {
    const history::Figures& f = row.row.figures;
    switch (column) {
        case kind:
            return row.kind;
        case filter:
            return row.row.filter.empty() ? QStringLiteral("不限") : QString::fromStdString(row.row.filter);
        case taken:
            return QString::number(f.taken);
        case codes:
            return QString::number(f.codes);
        case rate:
            return rateText(f.successRate());
        case median:
            return durationText(f.medianSeconds);
        case p90:
            return durationText(f.p90Seconds);
        case releasedWithoutCode:
            return QString::number(f.releasedWithoutCode);
        default:
            return {};
    }
}

QVariant FilterTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return text(m_rows[static_cast<std::size_t>(index.row())], index.column());
    if (role == Qt::TextAlignmentRole && index.column() >= taken)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

QVariant FilterTable::headerData(int section, Qt::Orientation orientation, int role) const {
    static const QString titles[columns] = {
        QStringLiteral("类别"),   QStringLiteral("筛选"),     QStringLiteral("取号"),    QStringLiteral("收码"),
        QStringLiteral("成功率"), QStringLiteral("中位时间"), QStringLiteral("90%时间"), QStringLiteral("未收码释放"),
    };
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columns) return {};
    return titles[section];
}

void FilterTable::sort(int column, Qt::SortOrder order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_sortColumn = column;
    m_sortOrder = order;
    applySort();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FilterTable::applySort() {
    // A missing time sorts below every time; ties keep the order given.
    const auto key = [this](const Row& r) {
        const history::Figures& f = r.row.figures;
        switch (m_sortColumn) {
            case taken:
                return static_cast<double>(f.taken);
            case codes:
                return static_cast<double>(f.codes);
            case rate:
                return f.successRate();
            case median:
                return f.medianSeconds ? static_cast<double>(*f.medianSeconds) : -1.0;
            case p90:
                return f.p90Seconds ? static_cast<double>(*f.p90Seconds) : -1.0;
            case releasedWithoutCode:
                return static_cast<double>(f.releasedWithoutCode);
            default:
                return 0.0;
        }
    };
    const bool byText = m_sortColumn == kind || m_sortColumn == filter;
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    std::sort(m_rows.begin(), m_rows.end(), [&](const Row& a, const Row& b) {
        int c = 0;
        if (m_sortColumn >= 0 && m_sortColumn < columns) {
            if (byText) {
                c = QString::compare(text(a, m_sortColumn), text(b, m_sortColumn));
            } else {
                const double ka = key(a);
                const double kb = key(b);
                c = ka < kb ? -1 : (ka > kb ? 1 : 0);
            }
        }
        if (c == 0) return a.given < b.given;
        return descending ? c > 0 : c < 0;
    });
}

std::vector<CsvRow> FilterTable::csvRows() const {
    std::vector<CsvRow> rows;
    CsvRow titles;
    for (int column = 0; column < columns; ++column)
        titles.push_back(headerData(column, Qt::Horizontal).toString().toStdString());
    rows.push_back(std::move(titles));
    for (const Row& row : m_rows) {
        CsvRow cells;
        for (int column = 0; column < columns; ++column) cells.push_back(text(row, column).toStdString());
        rows.push_back(std::move(cells));
    }
    return rows;
}

}  // namespace velquin::stats
