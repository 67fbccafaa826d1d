#pragma once

namespace korvath::FrmExit {

// Shows the exit dialog (switch user, quit); nothing when it is shown. The
// dialog loaded as "frmexit" does it; before it is loaded, a log line.
void Display();

}  // namespace korvath::FrmExit
