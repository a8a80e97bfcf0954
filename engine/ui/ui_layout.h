// The UI's component types in layout files (see engine/scene/layout.h for the node format).
// Every key is optional; colours are "#rrggbbaa" or "#rrggbb", vectors [x, y], paths are node paths
// below the component's node unless said otherwise.
//
//   "image":       {"sprite": "Cards/back", "color": "#ffffffff", "raycastTarget": true,
//                   "fillMethod": "horizontal" | "vertical" | "radial360", "fillAmount": 1,
//                   "fillOrigin": 0, "fillClockwise": true, "preserveAspect": false}
//                   (naming a fillMethod turns partial fill on)
//   "text":        {"text": "...", "font": "dejavu", "size": 24, "color": "#ffffffff",
//                   "align": "left" | "center" | "right", "valign": "top" | "middle" | "bottom",
//                   "wrap": false, "raycastTarget": false}
//   "button":      {"interactable": true}
//   "toggle":      {"isOn": false, "group": "Tabs" (found from the toggle's ancestors),
//                   "checkmark": "Check", "interactable": true}
//   "toggleGroup": {"allowSwitchOff": false}
//   "slider":      {"min": 0, "max": 1, "value": 0, "wholeNumbers": false, "fill": "Fill",
//                   "handle": "Handle", "interactable": true}
//   "input":       {"kind": "standard" | "integer" | "password", "limit": 0, "value": "",
//                   "textNode": "Text", "placeholder": "Placeholder", "interactable": true}
//   "fadeGroup":   {"alpha": 1, "interactable": true, "blocksRaycasts": true}
//   "mask":        {"showGraphic": true}
//   "scroll":      {"horizontal": false, "vertical": true, "content": "Viewport/Content",
//                   "viewport": "Viewport", "wheelStep": 60}
//   "vlayout", "hlayout": {"spacing": 0, "padding": [left, right, top, bottom],
//                   "align": "upperLeft" ... "lowerRight", "expandWidth": false,
//                   "expandHeight": false, "fit": false}
//   "grid":        {"cell": [100, 100], "spacing": [0, 0], "columns": 0, "padding": [...],
//                   "align": "upperLeft", "fit": false}
//   "dimmer":      {"color": "#00000099"}  a raycast-target image: give the node
//                   "rect": {"stretch": true} to cover its parent and block everything beneath
//   "pointer":     {}  a PointerListener (listener lists for pointer events)
#pragma once

namespace engine {

/// Makes the types above known to the layout reader. Safe to call more than once.
void RegisterUiLayoutComponents();

}  // namespace engine
