/*
 * Registers the compiled-in resources once, when InitResources is first called.
 */
#include "framework/ui/Resources.h"

#include <QtGlobal>

static void RegisterResources()
{
    Q_INIT_RESOURCE(resources);
}

void InitResources()
{
    static const bool registered = (RegisterResources(), true);
    Q_UNUSED(registered);
}
