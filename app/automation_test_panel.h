// The behaviour of assets/layouts/automation_test.json, the layout end-to-end tests drive the
// automation protocol with (`client --layout assets/layouts/automation_test.json`). It gives the
// layout's controls visible effects, one per kind of command:
//   btnChange     click: txtStatus reads "Changed 1", "Changed 2", ...
//   btnShowPanel  click: Panel is shown 0.5 s later (a timed routine: advance and waitfor see it)
//   toggleMusic   value changed: txtStatus reads "Music on" / "Music off"
//   fieldUserId   end of edit: txtStatus reads "Typed <text>"
//   key "Escape"  txtStatus reads "Escape"
#pragma once

namespace app {

/// Registers the behaviour as "AutomationTestPanel" (idempotent).
void RegisterAutomationTestPanel();

}  // namespace app
