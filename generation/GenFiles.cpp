#include "generation/GenFiles.h"

namespace dravona {

GenFileList genFiles;
int overwriteMode = 0;
std::string Folder;

GenFile& GenFileList::add(const GenFile& file) {
    auto it = index_.find(file.fname);
    if (it != index_.end()) return files_[it->second] = file;
    index_[file.fname] = files_.size();
    files_.push_back(file);
    return files_.back();
}

GenFile* GenFileList::find(const std::string& relPath) {
    auto it = index_.find(relPath);
    return it == index_.end() ? nullptr : &files_[it->second];
}

const GenFile* GenFileList::find(const std::string& relPath) const {
    auto it = index_.find(relPath);
    return it == index_.end() ? nullptr : &files_[it->second];
}

void GenFileList::clear() {
    files_.clear();
    index_.clear();
}

}  // namespace dravona
