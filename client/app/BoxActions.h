#pragma once

namespace korvath {

// The message-box actions of friends, war teams, parties and hosts: each
// tag's OK and Cancel through SetMsgBoxAction. A payload of the wrong shape
// sends nothing.
void RegisterBoxActions();

}  // namespace korvath
