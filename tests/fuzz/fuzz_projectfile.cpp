// The project file reader on any file: it loads or throws TError, and a
// project it loaded saves and loads again.
#include "fuzzinput.h"

#include "model/customcontent.h"
#include "model/imageinfopool.h"
#include "persist/projectfile.h"
#include "persist/user.h"
#include "toolchain/apperror.h"

// Loads the input as a project. A TError here means the input was rejected, which the reader is
// allowed to do, so the run ends. Anything that did load must then save to a second file and load
// again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzinput::WriteInput(QStringLiteral("project.xml"), data, size);
    TUser user;
    TCustomContent custom;
    TImageInfoPool pool;
    try {
        LoadProjectFile(path, user, custom, pool);
    } catch (const TError &) {
        return 0;
    }
    // The copy sits in the private folder next to the input, and each run overwrites it.
    const QString copy = fuzzinput::Folder() + QStringLiteral("saved.xml");
    try {
        if (!SaveProjectFile(copy, user, custom, pool.list()))
            fuzzinput::Finding("a loaded project cannot be saved");
        TUser again;
        TCustomContent againCustom;
        TImageInfoPool againPool;
        LoadProjectFile(copy, again, againCustom, againPool);
        // After the round trip only the counts of pages and custom properties are compared, not
        // their contents.
        if (againPool.list().size() != pool.list().size() || againCustom.Count() != custom.Count())
            fuzzinput::Finding("a saved project loads with other pages or properties");
    } catch (const TError &error) {
        fuzzinput::Finding(
            qPrintable(QStringLiteral("a saved project does not load: ") + error.message()));
    }
    return 0;
}
