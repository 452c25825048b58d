#include "core/Regions.h"

#include "base/Text.h"

namespace velquin {

const std::vector<std::string>& regionItems() {
    static const std::vector<std::string> items = [] {
        std::vector<std::string> list{gbk("默认")};
        // The platform matches these names as they stand, the doubled "辽宁" included.
        const std::string names = gbk(
            "北京\r\n上海\r\n天津\r\n山东\r\n福建\r\n安徽\r\n宁夏\r\n湖北\r\n河北\r\n辽宁\r\n湖南\r\n四川\r\n山西\r\n"
            "陕西\r\n江苏\r\n内蒙\r\n辽宁\r\n吉林\r\n甘肃\r\n江西\r\n河南\r\n云南\r\n广西\r\n重庆\r\n西藏\r\n海南\r\n"
            "广东\r\n浙江\r\n贵州\r\n黑龙江\r\n新疆\r\n澳门\r\n香港");
        for (auto& name : text::cut(names, "\r\n")) list.push_back(std::move(name));
        return list;
    }();
    return items;
}

}  // namespace velquin
