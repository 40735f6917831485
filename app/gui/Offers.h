// What the window offers after a preview or a batch, besides Continue: the list of pairs left as
// they were ("Details…"), and the folder's last batch to resume or to undo.
#pragma once

namespace vuvavir {

struct Offers {
    bool details = false;
    bool resume = false;
    bool undo = false;
};

} // namespace vuvavir
