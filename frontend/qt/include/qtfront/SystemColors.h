#pragma once
// The models' colours (classic OLE colours, tk::Color) as QColor. A plain
// colour is 0x00BBGGRR; one with the high bit set names a system colour by
// its index in the low byte, mapped to the palette's role:
//   &H80000005 window            Base          &H80000008 window text  Text
//   &H8000000F button face       Button        &H80000012 button text  ButtonText
//   &H8000000D highlight         Highlight     &H8000000E highlight text HighlightedText
//   &H80000010 button shadow     Dark          &H80000014 3D highlight Light
//   &H80000011 gray text         disabled Text &H80000018 tooltip back ToolTipBase
//   &H80000017 tooltip text      ToolTipText   &H8000000C app workspace Mid
//   &H80000001 background        Window        &H80000007 menu text    Text
//   &H80000004 menu              Window        &H80000006 window frame Shadow
// Other system indexes give the window text colour.
#include <QColor>
#include <QPalette>

#include "toolkit/Control.h"

namespace qtfront {

QColor toQColor(tk::Color c, const QPalette& palette);
// With the application's palette.
QColor toQColor(tk::Color c);
// A QColor as a plain OLE colour (0x00BBGGRR).
tk::Color toOleColor(const QColor& c);

} // namespace qtfront
