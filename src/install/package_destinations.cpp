#include "install/package_destinations.h"

#include "base/text.h"
#include "formats/breed_file_name.h"

namespace qv {

fs::Path breedFileFolder(std::string_view fileName, const GameDirectories& folders) {
    // A bare ".att" is no body-data file name, so it needs more than the extension itself.
    if (fileName.size() > 4 && toLowerAscii(fileName.substr(fileName.size() - 4)) == ".att") return folders.bodyData;
    if (!overlayPrefix(fileName).empty()) return folders.overlayData;
    return folders.images;
}

fs::Path extraFileFolder(std::string_view folderKey, const GameDirectories& folders) {
    if (folderKey == "Sounds") return folders.sounds;
    if (folderKey == "Catalogue") return folders.catalogue;
    if (folderKey == "Backgrounds") return folders.backgrounds;
    return {};
}

}  // namespace qv
