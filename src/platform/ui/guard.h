#pragma once
#include <QWidget>
#include <exception>
#include "platform/platformerror.h"
#include "platform/ui/msg.h"

// Runs one user action; a database, file or other error is shown in a message box with
// its text and the action ends there. Returns false when an error was shown.
template <typename F>
bool guarded(QWidget *parent, F &&action)
{
    try {
        action();
        return true;
    } catch (const PlatformError &e) {
        Msg::error(parent, e.text());
    } catch (const std::exception &e) {
        Msg::error(parent, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Msg::error(parent, QStringLiteral("未知错误"));
    }
    return false;
}
