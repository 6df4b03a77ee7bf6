// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/form_position.h"

#include <algorithm>
#include <cstdint>

namespace velora {

namespace {

// Saves and loads window rectangles through the settings file and fits a rectangle to the present
// screens. Reading only replaces missing or impossible sizes and knows nothing of screens, so a
// caller passes the result through KeepOnScreen as a separate step. Stored coordinates can be any
// integer, so edges are summed in 64 bits, where left plus width cannot overflow.
int64_t Overlap(const FormRect& a, const FormRect& b)
{
    const int64_t w =
        std::min<int64_t>(int64_t(a.Left) + a.Width, int64_t(b.Left) + b.Width) - std::max(a.Left, b.Left);
    const int64_t h = std::min<int64_t>(int64_t(a.Top) + a.Height, int64_t(b.Top) + b.Height) - std::max(a.Top, b.Top);
    // Both extents are tested because two negative ones, from rectangles apart in both directions,
    // would multiply to a positive area.
    return w > 0 && h > 0 ? w * h : 0;
}

// `start` moved as little as needed for [start, start + size) to lie within
// [low, low + room); size is at most room.
int Within(int start, int size, int low, int room)
{
    // std::clamp needs its lower bound not above its upper one, hence the limit on size. Start
    // 1900, size 300 and room 1920 from 0 give 1620.
    return static_cast<int>(std::clamp<int64_t>(start, low, int64_t(low) + room - size));
}

} // namespace

std::string FormPositionSection(const std::string& registryKey, const std::string& registrySection)
{
    return registryKey.empty() ? registrySection : registryKey + "\\" + registrySection;
}

FormPosition ReadFormPosition(const SettingsFile& settings, const std::string& section, const std::string& name,
                              int designedWidth, int designedHeight)
{
    FormPosition p;
    p.Rect.Top = settings.ReadInteger(section, name + "_TOP", 1);
    p.Rect.Left = settings.ReadInteger(section, name + "_LEFT", 1);
    p.Rect.Width = settings.ReadInteger(section, name + "_WIDTH", designedWidth - 10);
    p.Rect.Height = settings.ReadInteger(section, name + "_HEIGHT", designedHeight - 10);
    // A size that no window can have is no stored size.
    if (p.Rect.Width <= 0)
        p.Rect.Width = designedWidth - 10;
    if (p.Rect.Height <= 0)
        p.Rect.Height = designedHeight - 10;
    p.Maximised = settings.ReadInteger(section, name + "_STATE", 0) != 0;
    return p;
}

void WriteFormPosition(SettingsFile& settings, const std::string& section, const std::string& name,
                       const FormPosition& position)
{
    if (position.Maximised) {
        settings.WriteInteger(section, name + "_STATE", 1);
        return;
    }
    settings.WriteInteger(section, name + "_STATE", 0);
    settings.WriteInteger(section, name + "_TOP", position.Rect.Top);
    settings.WriteInteger(section, name + "_LEFT", position.Rect.Left);
    settings.WriteInteger(section, name + "_WIDTH", position.Rect.Width);
    settings.WriteInteger(section, name + "_HEIGHT", position.Rect.Height);
}

FormRect KeepOnScreen(const FormRect& rect, const std::vector<FormRect>& screens)
{
    if (screens.empty())
        return rect;
    // The strict comparison below keeps the first screen when nothing overlaps, and the earlier
    // one on a tie.
    const FormRect* best = &screens.front();
    int64_t most = 0;
    for (const FormRect& s : screens) {
        const int64_t o = Overlap(rect, s);
        if (o > most) {
            most = o;
            best = &s;
        }
    }
    FormRect r = rect;
    // The size is cut before the place is chosen, because Within needs it to fit: a width of 2000
    // on a 1920 screen becomes 1920, and then only the screen's own left edge remains possible.
    r.Width = std::clamp(r.Width, 1, std::max(best->Width, 1));
    r.Height = std::clamp(r.Height, 1, std::max(best->Height, 1));
    r.Left = Within(r.Left, r.Width, best->Left, best->Width);
    r.Top = Within(r.Top, r.Height, best->Top, best->Height);
    return r;
}

} // namespace velora
