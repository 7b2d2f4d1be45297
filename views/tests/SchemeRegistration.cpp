#include "views/web/ViewSchemeHandler.h"

// Before main, so our scheme exists whichever test makes the application object first.
static const bool registered = (ViewSchemeHandler::RegisterScheme(), true);
