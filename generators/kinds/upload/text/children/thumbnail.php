<?php echo HtmlTemplate::render('<img src="thumbnail.php?i=<%%FILE%%>&t={{TABLE}}&f={{FIELD}}&v=tv" class="img-thumbnail">', ['FILE' => urlencode($record[{{POSITION}}])]); ?>
