<?php
Request::time({{FIELD}}, {{DEFAULT}}, {{TWELVE_HOURS}})
