#pragma once
// The rows of the project list: one project record each, kept as the reply's GBK text and cut into
// fields and turned into QString only for the cells that are painted, so that a catalogue of 100,000
// projects fills in a few milliseconds and costs little more than its reply.
#include <optional>
#include <string>
#include <vector>

#include "core/ProjectEntry.h"
#include "gui/TextTableModel.h"

namespace velquin::catalogue {

class ProjectTableModel final : public gui::TextTableModel {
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

private:
    int listedRows() const override;
    std::string cell(int row, int column) const override;

    Rows m_rows;
};

}  // namespace velquin::catalogue
