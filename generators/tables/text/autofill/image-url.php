html_attr(getUploadDir({{DIR}}) . {{FILE}})
