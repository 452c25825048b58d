#pragma once
// The project combos of the two number tabs, built by one rule parameterised by the tab: which records
// a source lists and in what order, which projects a tab shows, how an item reads, the placeholder.
// All texts GBK.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/ProjectEntry.h"

namespace velquin {

// The receive tab lists the projects whose names hold no "发送", the send tab those with "发送号码".
enum class NumberTab { receive, send };
// Favourites (xiangmu_ysc): records of 3 fields or more, last first. A search (liebiao_xm): records of
// 5 fields or more, in reply order.
enum class ProjectSource { favourites, search };

// A combo of more items could not be browsed, and each item costs the window some hundred bytes: the
// lists end after this many items, so that a server's reply cannot swell the window.
inline constexpr std::size_t kMostProjectItems = 1000;

// receive: "[" + id + "]" + name + " - {价格}：" + price;
// send:    "[" + id + "]" + display name + " - {价格}：" + price + " - (发短信)".
std::string projectItem(NumberTab tab, const ProjectEntry& entry);
// The project's name that an item of either tab shows ("[1003]项目丙 - {价格}：0.3" gives "项目丙"); a text
// that is not such an item (a bare ID, a placeholder) as it is.
std::string projectNameOfItem(std::string_view item);

// The items of the records the tab shows, the placeholder alone when none is left. The send tab's
// listing also has the names text and the send numbers, and says whether anything was listed.
ProjectListing projectListing(NumberTab tab, ProjectSource source, const CatalogueRecords& records);
// The same from a whole reply.
ProjectListing projectListing(NumberTab tab, ProjectSource source, std::string_view reply);

// What a combo shows when nothing fits:
// receive favourites "您未收藏[短信项目]，可通过关键字或项目ID进行搜索。", receive search "未搜索到相关项目",
// send (either source) "您未收藏[发短信项目]，可通过关键字或项目ID进行搜索。".
const std::string& noProjectItem(NumberTab tab, ProjectSource source);

}  // namespace velquin
