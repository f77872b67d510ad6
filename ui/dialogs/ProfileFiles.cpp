/*
 * Builds the request shared by profile file dialogs and writes the key store to a file the user
 * picks for saving.
 */
#include "ui/dialogs/ProfileFiles.h"

#include "model/ProfileFile.h"

namespace rx::ui {

platform::FileRequest ProfileFileRequest() {
    platform::FileRequest request;
    request.name = u"*.vnp";
    request.filters = {u"(*.vnp)", u"(*.*)"};
    request.defaultExtension = u"vnp";
    return request;
}

int BackUpToChosenFile(MainWindowServices& services) {
    platform::FileRequest request = ProfileFileRequest();
    request.confirmOverwrite = true;
    const auto file = services.prompt.SaveFile(request);
    if (!file) {
        return kBackupCancelled;
    }
    // Every writer result other than 1 is reported as not written.
    return model::WriteProfileFile(*file, services.keyStore) == 1 ? 1 : 0;
}

}  // namespace rx::ui
