getUploadDir({{DIR}}) . {{FILE}}
