getUploadDir({{DIR}}) . rawurlencode({{FILE}})
