<img src="thumbnail.php?i=<?php echo html_attr(urlencode($record[{{POSITION}}])); ?>&t={{TABLE}}&f={{FIELD}}&v=tv" class="img-thumbnail">
