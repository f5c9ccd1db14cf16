<?php echo HtmlTemplate::render('<%%VALUE%%>', ['VALUE' => SafeHtml::lines($record[{{POSITION}}])]); ?>
