<a href="mailto:<?php echo html_attr($record[{{POSITION}}]); ?>"{{ATTRIBUTES}}>{{TEXT}}</a>
