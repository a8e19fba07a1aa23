#pragma once
#include "admin/session.h"
#include "platform/ui/msg.h"

// Window tests: every message box answered Yes and recorded, fresh process-wide values;
// afterwards real boxes and dialogs again.
inline void startScriptedUi()
{
    Session::reset();
    Msg::clearLog();
    Msg::setScript([](const Msg::Shown &) { return true; });
}

inline void endScriptedUi()
{
    Msg::clearScript();
    Modal::clearHook();
}
