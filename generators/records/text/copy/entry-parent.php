<?php
			{{KEY}} => $destination_id,
