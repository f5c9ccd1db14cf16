						<?php if(!empty($config['open-detail-view-on-click'])) { ?><th>&nbsp;</th><?php } ?>
