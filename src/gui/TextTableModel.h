#pragma once
// A flat list model of GBK cell texts under fixed column titles, the base of the lists' row models:
// each says only how many rows it holds and what a cell reads, and a cell becomes a QString only when
// it is painted.
#include <QAbstractTableModel>
#include <QStringList>
#include <span>
#include <string>

class QTreeView;

namespace velquin::gui {

class TextTableModel : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextTableModel)
public:
    ~TextTableModel() override;

    // GBK; empty outside the list.
    std::string cellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const final;
    int columnCount(const QModelIndex& parent = {}) const final;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const final;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const final;

protected:
    // One column a title.
    explicit TextTableModel(QStringList titles, QObject* parent = nullptr);

private:
    virtual int listedRows() const = 0;
    // Only called inside the list.
    virtual std::string cell(int row, int column) const = 0;

    QStringList m_titles;
};

// A list view shows the model in columns of fixed widths, the last one not stretched, none movable.
void setUpList(QTreeView* list, TextTableModel* model, std::span<const int> widths);

}  // namespace velquin::gui
