#include "app_icon.h"

#include <QString>

// At global scope, as the resource initialiser it declares must be.
static void InitResources()
{
    Q_INIT_RESOURCE(veltar);
}

void RegisterVeltarPictures()
{
    // Pictures in a static library are not registered by themselves: the
    // linker drops the object that would do it unless something refers to it.
    static const bool registered = [] {
        InitResources();
        return true;
    }();
    (void)registered;
}

QIcon VeltarIcon()
{
    RegisterVeltarPictures();
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/veltar-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/veltar-32.png"), QSize(32, 32));
    return icon;
}
