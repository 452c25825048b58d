#include "catalogue/ProjectTableModel.h"

#include "base/Text.h"

namespace velquin::catalogue {

namespace {

const std::string& favouriteMark() {
    static const std::string mark = gbk("√");
    return mark;
}

}  // namespace

ProjectTableModel::ProjectTableModel(QObject* parent)
    : gui::TextTableModel({QStringLiteral("项目ID"), QStringLiteral("名称"), QStringLiteral("价格"),
                           QStringLiteral("类型"), QStringLiteral("收藏")},
                          parent) {}
ProjectTableModel::~ProjectTableModel() = default;

ProjectTableModel::Rows ProjectTableModel::listRows(CatalogueRecords records) {
    Rows rows;
    rows.favourite.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        rows.favourite.push_back(records.at(i).isMarkedFavourite() ? 1 : 0);
    rows.records = std::move(records);
    return rows;
}

ProjectTableModel::Rows ProjectTableModel::favouriteRows(CatalogueRecords records) {
    Rows rows;
    rows.favourite.assign(records.size(), 1);
    rows.records = std::move(records);
    return rows;
}

void ProjectTableModel::setRows(Rows rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ProjectTableModel::clear() {
    setRows({});
}

void ProjectTableModel::markFavourite(int row) {
    if (row < 0 || row >= rowCount()) return;
    m_rows.favourite[static_cast<std::size_t>(row)] = 1;
    const QModelIndex cell = index(row, favouriteColumn);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void ProjectTableModel::removeProject(int row) {
    if (row < 0 || row >= rowCount()) return;
    beginRemoveRows({}, row, row);
    m_rows.records.erase(static_cast<std::size_t>(row));
    m_rows.favourite.erase(m_rows.favourite.begin() + row);
    endRemoveRows();
}

std::optional<ProjectEntry> ProjectTableModel::entryAt(int row) const {
    if (row < 0 || row >= rowCount()) return std::nullopt;
    return m_rows.records.at(static_cast<std::size_t>(row));
}

bool ProjectTableModel::isFavourite(int row) const {
    return row >= 0 && row < rowCount() && m_rows.favourite[static_cast<std::size_t>(row)] != 0;
}

int ProjectTableModel::listedRows() const {
    return static_cast<int>(m_rows.records.size());
}

std::string ProjectTableModel::cell(int row, int column) const {
    const std::optional<ProjectEntry> entry = entryAt(row);
    if (!entry) return {};
    switch (column) {
        case idColumn:
            return entry->id;
        case nameColumn:
            return entry->name;
        case priceColumn:
            return entry->price;
        case kindColumn:
            return projectKindText(*entry);
        case favouriteColumn:
            return isFavourite(row) ? favouriteMark() : std::string();
        default:
            return {};
    }
}

}  // namespace velquin::catalogue
