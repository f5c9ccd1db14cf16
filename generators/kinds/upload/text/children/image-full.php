<img src="<?php echo html_attr(getUploadDir({{FOLDER}}) . urlencode($record[{{POSITION}}])); ?>" class="img-responsive img-thumbnail">
