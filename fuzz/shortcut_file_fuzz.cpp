// Any bytes as the shortcut file (up to 1 MB, thousands of shortcuts):
// loaded into the port list and the shortcut tree, written, and loaded
// again; nothing may crash, every entry is written as one CR LF line, the
// written file loads back to the same trees, and a file written from trees
// that came from a written file comes out the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shortcuts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace varnokel;
    if (size > 1024 * 1024) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const int16_t grouping = size ? static_cast<int16_t>(data[0] % 4) : 1;
    const int16_t order = size > 1 ? static_cast<int16_t>(1 + data[1] % 2) : 1;
    ShortcutTree tree;
    PortList ports;
    LoadShortcutEntries(ParseShortcutFile(bytes), grouping, order, tree, ports);
    const std::string written = ShortcutFileBytes(tree, ports);
    size_t lines = 0;
    for (size_t i = 0; i + 1 < written.size(); ++i)
        if (written[i] == '\r' && written[i + 1] == '\n') ++lines;
    if (lines != tree.Records().size() + ports.entries.size()) std::abort();
    ShortcutTree tree2;
    PortList ports2;
    LoadShortcutEntries(ParseShortcutFile(written), grouping, order, tree2, ports2);
    if (tree2.Records() != tree.Records()) std::abort();
    if (ports2.entries.size() != ports.entries.size()) std::abort();
    for (size_t i = 0; i < ports.entries.size(); ++i)
        if (ports2.entries[i].key != ports.entries[i].key) std::abort();
    if (ShortcutFileBytes(tree2, ports2) != written) std::abort();
    return 0;
}
