<img src="<?php echo html_attr(thisOr(get_embed('{{PROVIDER}}', $record[{{POSITION}}], '{{WIDTH}}', '{{HEIGHT}}', '{{RETRIEVE}}'), 'blank.gif')); ?>" style="{{MAX_WIDTH}}{{MAX_HEIGHT}}">
