#include "app/global.h"
#include "app/ui/formmain.h"
#include "common/ui/dialogparts.h"
#include "data/dbhouse.h"
#include "platform/platformerror.h"
#include "platform/safefile.h"
#include "platform/ui/msg.h"
#include "platform/ui/qttranslations.h"
#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QScreen>

// Catches what an event handler let through, shows it, and keeps the window usable.
class VelmoraApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const PlatformError &e) {
            Msg::error(activeWindow(), e.text());
        } catch (const std::exception &e) {
            Msg::error(activeWindow(), QString::fromLocal8Bit(e.what()));
        } catch (...) {
            Msg::error(activeWindow(), QStringLiteral("未知错误"));
        }
        return false;
    }
};

int main(int argc, char **argv)
{
    SafeFile::reportFileSizeLimitAsError();
    VelmoraApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    Global = new TGlobal();
    QApplication::setApplicationName(QStringLiteral("velmora"));
    // Captions stay exactly the windows' own; a message box without one shows the program's.
    Msg::setDefaultCaption(TFormmain::AppTitle);
    LoadQtTranslations();
    FitDialogsOnScreen();

    auto *main = new TFormmain();
    dbhouse = new Tdbhouse();
    // Without a window manager "maximised" means nothing: fill the screen ourselves.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        main->setGeometry(screen->availableGeometry());
    main->showMaximized();
    const int rc = app.exec();

    // The settings are written at the end of every run, also after "bddata error" or a
    // refused login; an unwritable file is reported here.
    QString err;
    if (!Global->SaveSettings(&err))
        Msg::error(nullptr, err);
    delete main;
    delete dbhouse;
    delete Global;   // writes nothing more: the values were just written
    return rc;
}
