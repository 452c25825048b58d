#pragma once
// The rows of the project list: one project record each, kept as the reply's GBK text and cut into
// fields and turned into QString only for the cells that are painted, so that a catalogue of 100,000
// projects fills in a few milliseconds and costs little more than its reply.
#include <QAbstractTableModel>
#include <optional>
#include <string>
#include <vector>

#include "core/ProjectEntry.h"

namespace velquin::catalogue {

class ProjectTableModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectTableModel)
public:
    enum Column { idColumn = 0, nameColumn, priceColumn, kindColumn, favouriteColumn };
    static constexpr int kColumnCount = 5;

    // The records, moved in whole, and the favourite mark of each.
    struct Rows {
        CatalogueRecords records;
        std::vector<char> favourite;
    };

    explicit ProjectTableModel(QObject* parent = nullptr);
    ~ProjectTableModel() override;

    // Full list or search: the favourite mark comes from the record's flag.
    static Rows listRows(CatalogueRecords records);
    // Favourites view: every record is a favourite.
    static Rows favouriteRows(CatalogueRecords records);

    void setRows(Rows rows);
    void clear();
    void markFavourite(int row);
    void removeProject(int row);

    std::optional<ProjectEntry> entryAt(int row) const;
    bool isFavourite(int row) const;
    // Column text as GBK, empty outside the list.
    std::string cellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Rows m_rows;
};

}  // namespace velquin::catalogue
