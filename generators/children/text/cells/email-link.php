<?php echo HtmlTemplate::render('<a href="<%%HREF%%>"{{ATTRIBUTES}}>{{TEXT}}</a>', ['HREF' => 'mailto:' . $record[{{POSITION}}]{{SLOTS}}]); ?>
