 class="{{BUTTON}}" title="<?php echo html_attr($record[{{POSITION}}]); ?>"
