#pragma once

namespace korvath::FrmExit {

// Shows the exit dialog (switch user, quit), loading it on first use;
// nothing when it is shown. Without a loader for "frmexit", a log line.
void Display();

}  // namespace korvath::FrmExit
