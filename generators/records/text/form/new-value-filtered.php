<?php
(($filterField[1] ?? '') == '{{ORDER}}' && ($filterOperator[1] ?? '') == '<=>' ? $combo_{{FIELD}}->SelectedData : {{DEFAULT_LITERAL}})
