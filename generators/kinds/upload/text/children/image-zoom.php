<a href="<?php echo html_attr(getUploadDir({{FOLDER}}) . urlencode($record[{{POSITION}}])); ?>" data-lightbox="{{LIGHTBOX}}">{{THUMBNAIL}}</a>
