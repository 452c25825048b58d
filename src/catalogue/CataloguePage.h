#pragma once
// The project list page: the whole catalogue or the user's favourites, a search, and the two
// right-click menus that add and remove favourites. Every request runs from a window handler while
// the windows keep painting; loads go through the main window's loaded-list pattern.
#include <QPersistentModelIndex>
#include <memory>
#include <string>

#include "catalogue/ProjectTableModel.h"
#include "gui/Page.h"

class QMenu;
namespace Ui {
class CataloguePage;
}

namespace velquin {
class PlatformClient;
}  // namespace velquin

namespace velquin::catalogue {

class CataloguePage final : public gui::Page {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CataloguePage)
public:
    // The window the page sits in is disabled while a list loads.
    explicit CataloguePage(const PlatformClient& platform, QWidget* parent = nullptr);
    ~CataloguePage() override;

    // Brought to the front by the toolbar button: the whole list again.
    void loadRequested() override { refresh(); }

    // The refresh button; also the project-list toolbar button once its page is in front.
    void refresh();
    void search();
    // The favourites box after a click: ticked shows the favourites, cleared the whole list.
    void showFavourites(bool ticked);
    // The "添加项目" button: the application window, modal over the main window.
    void openApplyWindow();

    ProjectTableModel* model() const { return m_model; }

private:
    void createControls();
    void loadProjects(const std::string& searchText);
    void loadFavourites();
    void popUpMenu(const QPoint& position);
    void addFavourite();
    void removeFavourite();
    int menuRow() const;

    const PlatformClient& m_platform;
    std::unique_ptr<Ui::CataloguePage> m_ui;
    ProjectTableModel* m_model = nullptr;
    QMenu* m_addMenu = nullptr;
    QMenu* m_removeMenu = nullptr;
    // The row the open menu was offered for; follows the row if the list changes meanwhile.
    QPersistentModelIndex m_menuRow;
};

}  // namespace velquin::catalogue
