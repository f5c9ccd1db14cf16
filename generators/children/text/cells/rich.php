<?php echo HtmlTemplate::render('<%%VALUE%%>', ['VALUE' => cleaned_html($record[{{POSITION}}])]); ?>
