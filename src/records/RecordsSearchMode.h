#pragma once

namespace velquin::records {

// Whether the paging of the SMS and referral lists asks with the search method. One flag for both
// lists: a refresh of either clears it, a search of either that returns records sets it.
struct RecordsSearchMode {
    bool active = false;
};

}  // namespace velquin::records
