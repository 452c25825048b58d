#pragma once
// The rows of a docking list: one DockingEntry each, in the columns 对接码, 项目名称, 价格, 类型, 状态,
// 供卡数量. A list may show all its entries or a chosen few of another list's (the search result
// holds the public list's entries it found, shared, so a later load leaves it as it was).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/DockingEntry.h"
#include "gui/TextTableModel.h"

class QAbstractItemView;
class QPoint;

namespace velquin::docking {

// The row the user has selected in a list, -1 when none is. Never the current index alone: it stays on
// the last row pressed after the selection has gone (a press on blank space, a Ctrl-click).
int selectedRow(const QAbstractItemView& list);
// Before a context menu at position (viewport coordinates): a right-click on blank space points at no
// row, so the selection goes, as in a desktop list view. Returns the row selected after that.
int selectedRowForMenu(QAbstractItemView& list, const QPoint& position);

class DockingTableModel final : public gui::TextTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DockingTableModel)
public:
    enum Column { codeColumn = 0, nameColumn, priceColumn, kindColumn, statusColumn, supplyColumn };
    static constexpr int kColumnCount = 6;
    // Shared between lists; a list that changes its entries takes its own copy first.
    using Entries = std::shared_ptr<std::vector<DockingEntry>>;

    // statusTitle: the title of the status column; showStatus false leaves its cells empty.
    DockingTableModel(QString statusTitle, bool showStatus, QObject* parent = nullptr);
    ~DockingTableModel() override;

    void setEntries(std::vector<DockingEntry> entries);
    // The rows of entries listed in rows, in that order.
    void setSelection(Entries entries, std::vector<int> rows);
    void clear();
    void setStatus(int row, std::string status);
    void removeEntry(int row);

    const Entries& entries() const { return m_entries; }
    // Rows of this list (top to bottom) whose entry matches the search text (GBK).
    std::vector<int> matchingRows(std::string_view needle) const;

    const DockingEntry* entryAt(int row) const;

private:
    int listedRows() const override;
    std::string cell(int row, int column) const override;
    // A private copy before a change, when the entries are shared with another list.
    std::vector<DockingEntry>& ownEntries();
    std::size_t entryIndex(int row) const;

    bool m_showStatus;
    Entries m_entries;
    bool m_selected = false;  // the rows are m_rows, not every entry
    std::vector<int> m_rows;
};

}  // namespace velquin::docking
