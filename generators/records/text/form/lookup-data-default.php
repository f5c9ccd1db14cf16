						<?php if(!$hasSelectedId && !$filterer_{{FIELD}}) { ?>
							data: { text: Dravona.htmlEntitiesToText({{DEFAULT_JS}}), t: '{{TABLE}}', f: '{{FIELD}}' },
						<?php } else { ?>
							data: { {{FILTERER_PAIRS}}id: Dravona.current_{{FIELD}}__RAND__.value, t: '{{TABLE}}', f: '{{FIELD}}' },
						<?php } ?>

