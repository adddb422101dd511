/*
 * Names for the InputKind and Change values, spelled as the enumerators; any value outside the
 * listed cases gives "?".
 */
#include "toolkit/ControlListener.h"
#include "toolkit/Input.h"

namespace tk {

const char* inputKindName(InputKind k) {
    switch (k) {
    case InputKind::Click: return "Click";
    case InputKind::DblClick: return "DblClick";
    case InputKind::MouseDown: return "MouseDown";
    case InputKind::MouseMove: return "MouseMove";
    case InputKind::MouseUp: return "MouseUp";
    case InputKind::Wheel: return "Wheel";
    case InputKind::Key: return "Key";
    case InputKind::Type: return "Type";
    case InputKind::DropDown: return "DropDown";
    case InputKind::CloseUp: return "CloseUp";
    case InputKind::Choose: return "Choose";
    case InputKind::Focus: return "Focus";
    case InputKind::Tab: return "Tab";
    case InputKind::Leave: return "Leave";
    }
    // Reached only for a value cast from an integer that matches no enumerator, as each listed
    // case returns.
    return "?";
}

const char* changeName(Change c) {
    switch (c) {
    case Change::Caption: return "Caption";
    case Change::Text: return "Text";
    case Change::Selection: return "Selection";
    case Change::Value: return "Value";
    case Change::List: return "List";
    case Change::DroppedDown: return "DroppedDown";
    case Change::Visible: return "Visible";
    case Change::Enabled: return "Enabled";
    case Change::Geometry: return "Geometry";
    case Change::Look: return "Look";
    case Change::Focus: return "Focus";
    }
    // Same fallback as inputKindName; a Change enumerator without a case here prints as "?".
    return "?";
}

} // namespace tk
