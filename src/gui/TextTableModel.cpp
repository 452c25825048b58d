/*
 * Serves a derived class's rows to Qt's views. A view asks data() for a cell, which goes through
 * cellText() and its range check to the derived cell(), and the GBK result is converted on the way
 * out. The titles fix the number of columns.
 */
#include "gui/TextTableModel.h"

#include <QHeaderView>
#include <QTreeView>

#include "gui/Gbk.h"

namespace velquin::gui {

TextTableModel::TextTableModel(QStringList titles, QObject* parent)
    : QAbstractTableModel(parent), m_titles(std::move(titles)) {}
TextTableModel::~TextTableModel() = default;

std::string TextTableModel::cellText(int row, int column) const {
    // This check is what lets cell() rely on a row and column inside the list.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
    return cell(row, column);
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children, so a tree view shows a flat list.
    return parent.isValid() ? 0 : listedRows();
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return fromGbk(cellText(index.row(), index.column()));
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_titles.size())
        return {};
    return m_titles.at(section);
}

void setUpList(QTreeView* list, TextTableModel* model, std::span<const int> widths) {
    // The model goes in first: without it the header has no columns to size.
    list->setModel(model);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    int column = 0;
    for (const int width : widths) list->setColumnWidth(column++, width);
}

}  // namespace velquin::gui
