// Any bytes as the settings file: read as the program reads it, written
// back, and read again; nothing may crash, what was written must read back
// to the same view settings, and saving it again changes nothing (lines the
// program does not set never grow).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "profile.h"
#include "settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace varnokel;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Profile p = Profile::FromBytes(bytes);
    const StoredSettings s = ReadSettings(p);
    SettingsToSave out;
    out.geometry = WindowGeometry{s.top, s.left, s.width, s.height};
    out.partition = static_cast<long long>(RoundTo16(s.partition));
    out.shortcutTab = s.shortcutTab == 1 ? 1 : 2;
    out.toolbarVisible = s.toolbar == 1;
    out.barGraph = s.box == 1;
    out.periodKind = RoundTo16(s.style);
    out.shortcutOrder = RoundTo16(s.sort);
    out.shortcutGrouping = RoundTo16(s.treeGroup);
    out.portFile = PortFileFromSetting(s.port);
    if (!PositionApplies(s.top) || !PositionApplies(s.left) || !SizeApplies(s.width) || !SizeApplies(s.height))
        out.geometry.reset();
    StoreSettings(p, out);
    const StoredSettings back = ReadSettings(Profile::FromBytes(p.ToBytes()));
    if (RoundTo16(back.style) != out.periodKind || RoundTo16(back.sort) != out.shortcutOrder ||
        RoundTo16(back.treeGroup) != out.shortcutGrouping || back.partition != static_cast<double>(out.partition))
        std::abort();
    if ((back.box == 1) != out.barGraph) std::abort();
    if ((back.toolbar == 1) != out.toolbarVisible) std::abort();
    const std::string once = p.ToBytes();
    Profile again = Profile::FromBytes(once);
    StoreSettings(again, out);
    if (again.ToBytes() != once) std::abort();
    return 0;
}
